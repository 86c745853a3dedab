# The command line and the message a second start hands to the running program: Qt Core only.
tavoli_core_library(tavoli_command_line
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp ${CMAKE_CURRENT_LIST_DIR}/command_line.h)
target_link_libraries(tavoli_command_line PUBLIC Qt6::Core)
