# The floor of the program's own stack: a bare WebEngine window with the program's start-up
# views (scripts/bench-floor runs it side by side with the program). Only the choice of
# rendering and the configured addresses are shared with the program.
if(NOT TAVOLI_CORE_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Widgets WebEngineWidgets)
    add_executable(floor_window ${CMAKE_CURRENT_LIST_DIR}/floor_window.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/rendering.cpp)
    target_include_directories(floor_window PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(floor_window PRIVATE tavoli_config Qt6::Widgets Qt6::WebEngineWidgets)
endif()
