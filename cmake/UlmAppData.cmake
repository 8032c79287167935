# ULM_APP_DIR: the folder of the executable in the build tree; the program's own folders
# are laid beside it here exactly as `cmake --install` lays them beside the installed one:
#   data/      our translations (translations/*.ts through lrelease) and Qt's own catalogs
#   engine/    slicing programs and their configuration files (data/engine/*)
#   firmware/  shipped firmware files (data/firmware/*)
#   example/   example models (data/examples/*)
#   doc/       user guides (data/doc/*)
set(ULM_APP_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${ULM_APP_DIR})

set(_ulm_app_folders data engine firmware example doc)
set(_ulm_app_sources "" data/engine data/firmware data/examples data/doc)

# Our catalogs, compiled at build time.
file(GLOB _ulm_ts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/*.ts)
set(_ulm_qm)
foreach(_ts ${_ulm_ts})
    get_filename_component(_name ${_ts} NAME_WE)
    set(_qm ${ULM_APP_DIR}/data/${_name}.qm)
    add_custom_command(OUTPUT ${_qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ULM_APP_DIR}/data
        COMMAND Qt5::lrelease -silent ${_ts} -qm ${_qm}
        DEPENDS ${_ts} VERBATIM)
    list(APPEND _ulm_qm ${_qm})
endforeach()

# Qt's own catalogs: each qt_<lang>.qm only names the module catalogs it is made of, and it
# loads only when all of them lie beside it.
get_target_property(_qmake Qt5::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${_qmake} -query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE _qt_tr_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB _qt_qm ${_qt_tr_dir}/qt_*.qm ${_qt_tr_dir}/qtbase_*.qm ${_qt_tr_dir}/qtscript_*.qm
     ${_qt_tr_dir}/qtmultimedia_*.qm ${_qt_tr_dir}/qtxmlpatterns_*.qm)
list(FILTER _qt_qm EXCLUDE REGEX "/qt_help_[^/]*$")
if(NOT _qt_qm)
    message(WARNING "No Qt catalogs in '${_qt_tr_dir}' (Debian package qttranslations5-l10n)")
endif()
set(_ulm_qt_qm)
foreach(_file ${_qt_qm})
    get_filename_component(_name ${_file} NAME)
    list(APPEND _ulm_qt_qm ${ULM_APP_DIR}/data/${_name})
endforeach()
if(_qt_qm)
    add_custom_command(OUTPUT ${_ulm_qt_qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ULM_APP_DIR}/data
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt_qm} ${ULM_APP_DIR}/data
        DEPENDS ${_qt_qm} VERBATIM)
endif()

# The other folders are copied whole at every build; they are small.
set(_ulm_copy_commands)
foreach(_folder _source IN ZIP_LISTS _ulm_app_folders _ulm_app_sources)
    list(APPEND _ulm_copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory
         ${ULM_APP_DIR}/${_folder})
    if(_source AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${_source})
        list(APPEND _ulm_copy_commands COMMAND ${CMAKE_COMMAND} -E copy_directory
             ${CMAKE_SOURCE_DIR}/${_source} ${ULM_APP_DIR}/${_folder})
    endif()
endforeach()
add_custom_target(ulm_appdata ALL ${_ulm_copy_commands}
                  DEPENDS ${_ulm_qm} ${_ulm_qt_qm} VERBATIM)
# The core finds its data folder beside the executable; whatever links it gets it staged.
if(TARGET ulm_appcore)
    add_dependencies(ulm_appcore ulm_appdata)
endif()

foreach(_folder ${_ulm_app_folders})
    install(DIRECTORY ${ULM_APP_DIR}/${_folder} DESTINATION .)
endforeach()
