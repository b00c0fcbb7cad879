# The question file reader, a library of its own: the test windows and their test link it,
# and the fuzz target builds it again with another compiler. It links the messages'
# library of src/windowmodel/messages.cmake.
add_library(rtk_questionreader STATIC
    "${CMAKE_CURRENT_LIST_DIR}/questionfile.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/questionfile.h"
    "${CMAKE_CURRENT_LIST_DIR}/../windowmodel/rounding.h")
target_include_directories(rtk_questionreader PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(rtk_questionreader PUBLIC rtk_messages Qt6::Core)
# Plain C++ without Qt's code generators, so that its sources are exactly these files.
set_target_properties(rtk_questionreader PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
