#pragma once

#include <QSharedPointer>
#include <cstdio>
#include <vector>

class SupportNode;

// Writes support trees one column per line: "id parent x1 y1 z1 x2 y2 z2 ...", ids counted
// from 0 depth first (a column before the ones above it), parent -1 for a root, points in
// millimetres from the upper end down. Returns the number of columns.
int writeColumns(std::FILE* out, const std::vector<QSharedPointer<SupportNode>>& roots);
