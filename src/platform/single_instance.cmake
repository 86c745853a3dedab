# One running program per user: the local socket a second start hands its arguments to.
add_library(tavoli_single_instance STATIC single_instance.cpp single_instance.h)
target_include_directories(tavoli_single_instance PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tavoli_single_instance PRIVATE -Wall -Wextra)
set_target_properties(tavoli_single_instance PROPERTIES AUTOMOC ON)
target_link_libraries(tavoli_single_instance PUBLIC Qt6::Core Qt6::Network)
