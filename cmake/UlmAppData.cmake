# ULM_APP_DIR: the folder of the executable in the build tree; the program's own folders
# are laid beside it here exactly as `cmake --install` lays them beside the installed one.
set(ULM_APP_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${ULM_APP_DIR})
