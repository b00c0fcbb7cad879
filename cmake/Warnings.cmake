# Warnings per target. -Wconversion goes where the program keeps 16-bit numbers, so that
# a silent narrowing cannot slip in. RTK_WARNINGS_AS_ERRORS (the test command turns it on)
# makes every warning fail the build.
option(RTK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(rtk_warnings target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "CONVERSION" "" "")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(arg_CONVERSION)
        target_compile_options(${target} PRIVATE -Wconversion)
    endif()
    if(RTK_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
