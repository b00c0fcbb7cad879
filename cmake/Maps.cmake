# Maps: tools/mapgen draws every map of the program from the region's drawing and the
# district tables of the map and quiz windows; content/manifest.json names the pictures
# (marked "generated": "mapgen") and cmake/Content.cmake converts each to its exact format.
# Next to the clickable maps it writes which table row owns each pixel, and next to every
# map where its lettering lies, for the tests; it fails when a map breaks its rules.

add_subdirectory(tools/mapgen)

set(RTK_MAP_SOURCES
    "${RTK_CONTENT_DIR}/maps/region.json"
    "${RTK_CONTENT_DIR}/windows/Form55.json"
    "${RTK_CONTENT_DIR}/windows/Form58.json"
    "${RTK_CONTENT_DIR}/manifest.json")
foreach(source IN LISTS RTK_MAP_SOURCES)
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "The maps are drawn from ${source}, which is missing")
    endif()
endforeach()

set(RTK_MAP_OWNERS "${RTK_MAP_DIR}/Form55_Picture1.jpg.owners.png"
                   "${RTK_MAP_DIR}/Form58_Picture1.gif.owners.png")
list(TRANSFORM RTK_MAP_PNGS REPLACE "\\.png$" ".lettering.json" OUTPUT_VARIABLE RTK_MAP_LETTERING)
add_custom_command(
    OUTPUT ${RTK_MAP_PNGS} ${RTK_MAP_OWNERS} ${RTK_MAP_LETTERING}
    COMMAND mapgen ${RTK_MAP_SOURCES} "${RTK_MAP_DIR}"
    DEPENDS mapgen ${RTK_MAP_SOURCES}
    COMMENT "Drawing the maps"
    VERBATIM)
add_custom_target(rtk_map_owners ALL DEPENDS ${RTK_MAP_OWNERS} ${RTK_MAP_LETTERING})
