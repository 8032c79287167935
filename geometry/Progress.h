/*
 * Declares the progress callback; user is passed through for its context.
 */
#pragma once

typedef void (*ProgressCallback)(int percent, void* user);
