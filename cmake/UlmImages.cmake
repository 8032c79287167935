# The program's images are drawn at build time by tools/draw-images into images/ of the build
# tree, compiled by rcc into the resource "ulm_images" and linked into ulm_ui; initUiImages()
# (ui/kit/UiImages.h) registers them, so that QPixmap(":/menu-load") finds its picture.
set(_img_tool_source ${CMAKE_SOURCE_DIR}/tools/draw-images/draw_images.cpp)
set(_img_dir ${CMAKE_BINARY_DIR}/images)

add_executable(draw-images ${_img_tool_source})
target_link_libraries(draw-images PRIVATE Qt5::Gui)
set_target_properties(draw-images PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

# The file names, read from the rows of the tool's table ({"stem", width, height, Kind::...});
# CMake reads the table again whenever the tool's source changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_img_tool_source})
file(STRINGS ${_img_tool_source} _img_rows
     REGEX "^ *{\"[A-Za-z-]+\", [0-9]+, [0-9]+, Kind::[A-Za-z]+,")
set(_img_pngs)
foreach(_row ${_img_rows})
    string(REGEX MATCH "\"([A-Za-z-]+)\", [0-9]+, [0-9]+, Kind::([A-Za-z]+)" _match "${_row}")
    set(_stem ${CMAKE_MATCH_1})
    set(_kind ${CMAKE_MATCH_2})
    list(APPEND _img_pngs ${_img_dir}/${_stem}.png)
    if(_kind STREQUAL "Button" OR _kind STREQUAL "Expand")
        foreach(_look Press Hover Disable)
            list(APPEND _img_pngs ${_img_dir}/${_stem}${_look}.png)
        endforeach()
    endif()
    if(_kind STREQUAL "Expand")
        list(APPEND _img_pngs ${_img_dir}/${_stem}Expand.png)
    endif()
endforeach()
if(NOT _img_pngs)
    message(FATAL_ERROR "No image rows found in ${_img_tool_source}")
endif()

add_custom_command(OUTPUT ${_img_dir}/images.qrc ${_img_pngs}
    COMMAND draw-images ${_img_dir}
    DEPENDS draw-images
    COMMENT "Drawing the program's images"
    VERBATIM)
add_custom_command(OUTPUT ${_img_dir}/qrc_ulm_images.cpp
    COMMAND Qt5::rcc -name ulm_images -o ${_img_dir}/qrc_ulm_images.cpp images.qrc
    WORKING_DIRECTORY ${_img_dir}
    DEPENDS ${_img_dir}/images.qrc ${_img_pngs}
    COMMENT "Compiling the program's images"
    VERBATIM)
set_source_files_properties(${_img_dir}/qrc_ulm_images.cpp PROPERTIES
                            GENERATED TRUE SKIP_AUTOGEN TRUE)
target_sources(ulm_ui PRIVATE ${_img_dir}/qrc_ulm_images.cpp)
