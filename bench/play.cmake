# The play flow in the real main window on the demo site: time from 播放 to the
# submission arriving at the player page, and the idle CPU of the whole program
# (browser processes included) with the clipboard watch on.
if(NOT TAVOLI_CORE_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Widgets WebEngineWidgets)
    add_executable(play_bench ${CMAKE_CURRENT_LIST_DIR}/play_bench.cpp)
    target_include_directories(play_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(play_bench PRIVATE tavoli_app_ui tavoli_demo_site_lib Qt6::Widgets
        Qt6::WebEngineWidgets benchmark::benchmark)
endif()
