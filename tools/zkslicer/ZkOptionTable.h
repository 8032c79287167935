#pragma once

#include <confuse.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A fresh libConfuse handle over the configuration file's 61 options, names matched
   without regard to case; release it with cfg_free. */
cfg_t* zk_config_init(void);

#ifdef __cplusplus
}
#endif
