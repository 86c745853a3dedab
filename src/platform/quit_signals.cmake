# SIGTERM and SIGINT turned into a quit request on the UI thread.
add_library(tavoli_quit_signals STATIC quit_signals.cpp quit_signals.h)
target_include_directories(tavoli_quit_signals PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tavoli_quit_signals PRIVATE -Wall -Wextra)
set_target_properties(tavoli_quit_signals PROPERTIES AUTOMOC ON)
target_link_libraries(tavoli_quit_signals PUBLIC Qt6::Core)
