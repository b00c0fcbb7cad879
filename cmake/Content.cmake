# Content: the pictures listed in content/manifest.json are rendered from their SVG
# sources and converted to their exact format and size. Run-time pictures land in the
# ready-to-run folder; the others are embedded in the program as Qt resources under
# :/pictures/, beside the window definitions and page texts under :/content/.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(RTK_CONTENT_DIR "${PROJECT_SOURCE_DIR}/content")
set(RTK_PICTURE_DIR "${PROJECT_BINARY_DIR}/pictures")
# The maps are drawn by tools/mapgen into this folder first (cmake/Maps.cmake).
set(RTK_MAP_DIR "${PROJECT_BINARY_DIR}/maps")
file(MAKE_DIRECTORY "${RTK_PICTURE_DIR}" "${RTK_RUNTIME_DIR}" "${RTK_MAP_DIR}")

file(READ "${RTK_CONTENT_DIR}/manifest.json" rtk_manifest)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${RTK_CONTENT_DIR}/manifest.json")

set(RTK_EMBEDDED_PICTURES "")
set(RTK_RUNTIME_PICTURES "")
set(RTK_MAP_PNGS "")
string(JSON picture_count LENGTH "${rtk_manifest}" pictures)
math(EXPR last_picture "${picture_count} - 1")
foreach(i RANGE ${last_picture})
    string(JSON file GET "${rtk_manifest}" pictures ${i} file)
    string(JSON source GET "${rtk_manifest}" pictures ${i} source)
    string(JSON format GET "${rtk_manifest}" pictures ${i} format)
    string(JSON width GET "${rtk_manifest}" pictures ${i} width)
    string(JSON height GET "${rtk_manifest}" pictures ${i} height)
    string(JSON runtime GET "${rtk_manifest}" pictures ${i} runtime)
    set(extra_args "")
    string(JSON progressive ERROR_VARIABLE no_progressive GET "${rtk_manifest}" pictures ${i} progressive)
    if(progressive STREQUAL "ON")
        list(APPEND extra_args --progressive)
    endif()
    string(JSON transparent ERROR_VARIABLE no_transparent GET "${rtk_manifest}" pictures ${i} transparent)
    if(no_transparent STREQUAL "NOTFOUND")
        list(APPEND extra_args --transparent)
    endif()
    string(JSON bits ERROR_VARIABLE no_bits GET "${rtk_manifest}" pictures ${i} bits)
    if(format STREQUAL "bmp" AND bits EQUAL 8)
        list(APPEND extra_args --bits 8)
    endif()
    string(JSON palette_count ERROR_VARIABLE no_palette LENGTH "${rtk_manifest}" pictures ${i} palette)
    if(no_palette STREQUAL "NOTFOUND")
        set(palette "")
        math(EXPR last_colour "${palette_count} - 1")
        foreach(c RANGE ${last_colour})
            string(JSON colour GET "${rtk_manifest}" pictures ${i} palette ${c})
            list(APPEND palette "${colour}")
        endforeach()
        string(REPLACE ";" "," palette "${palette}")
        list(APPEND extra_args --palette "${palette}")
    endif()

    string(JSON generated ERROR_VARIABLE not_generated GET "${rtk_manifest}" pictures ${i} generated)
    if(generated STREQUAL "mapgen")
        set(png "${RTK_MAP_DIR}/${file}.png")
        list(APPEND RTK_MAP_PNGS "${png}")
    endif()

    set(svg "${RTK_CONTENT_DIR}/${source}")
    if(NOT EXISTS "${svg}")
        message(FATAL_ERROR "content/manifest.json lists ${file}, whose source ${source} is missing")
    endif()
    if(runtime)
        set(output "${RTK_RUNTIME_DIR}/${file}")
        list(APPEND RTK_RUNTIME_PICTURES "${output}")
    else()
        set(output "${RTK_PICTURE_DIR}/${file}")
        list(APPEND RTK_EMBEDDED_PICTURES "${output}")
    endif()
    if(generated STREQUAL "mapgen")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND picturegen "${png}" "${output}" --format ${format} --size ${width}x${height}
                    ${extra_args}
            DEPENDS "${png}" picturegen
            COMMENT "Picture ${file}"
            VERBATIM)
        continue()
    endif()
    set(png "${RTK_PICTURE_DIR}/${file}.png")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${RSVG_CONVERT}" -w ${width} -h ${height} -o "${png}" "${svg}"
        COMMAND picturegen "${png}" "${output}" --format ${format} --size ${width}x${height}
                ${extra_args}
        DEPENDS "${svg}" picturegen
        COMMENT "Picture ${file}"
        VERBATIM)
endforeach()

add_custom_target(rtk_runtime_pictures ALL DEPENDS ${RTK_RUNTIME_PICTURES})
add_custom_target(rtk_embedded_pictures DEPENDS ${RTK_EMBEDDED_PICTURES})

# Window definitions and page texts, embedded as they are in the source tree. The manifest
# is not: only the build and the tests read it, from the source tree.
file(GLOB_RECURSE RTK_CONTENT_FILES CONFIGURE_DEPENDS
     RELATIVE "${RTK_CONTENT_DIR}"
     "${RTK_CONTENT_DIR}/windows/*.json" "${RTK_CONTENT_DIR}/pages/*.txt")
list(TRANSFORM RTK_CONTENT_FILES PREPEND "${RTK_CONTENT_DIR}/" OUTPUT_VARIABLE RTK_CONTENT_PATHS)
