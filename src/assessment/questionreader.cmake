# The question file reader's sources, shared by the program and the fuzz target, which
# builds them with another compiler.
set(RTK_QUESTION_READER_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/questionfile.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../windowmodel/messages.cpp"
)
