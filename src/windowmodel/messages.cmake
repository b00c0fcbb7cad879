# The messages about run-time files, a library of their own: the window model, the
# question file reader and its fuzz target (a project of its own, built with another
# compiler) all link it.
add_library(rtk_messages STATIC
    "${CMAKE_CURRENT_LIST_DIR}/messages.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/messages.h")
target_include_directories(rtk_messages PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(rtk_messages PUBLIC Qt6::Core)
# Plain C++ without Qt's code generators, so that its sources are exactly these files.
set_target_properties(rtk_messages PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
