# The test desktop seen from the X server (title bars, the active window, frames) and a program
# of its own that drags a file onto it over XDND.
if(NOT TAVOLI_CORE_ONLY)
    find_package(Qt6 REQUIRED COMPONENTS Gui Test Widgets)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TEST_DESKTOP_XCB REQUIRED IMPORTED_TARGET xcb)

    add_executable(tavoli_drag_source ${CMAKE_CURRENT_LIST_DIR}/drag_source.cpp)
    target_link_libraries(tavoli_drag_source PRIVATE Qt6::Widgets)

    # Another program's window, to hold the focus (on either desktop).
    add_executable(tavoli_plain_window ${CMAKE_CURRENT_LIST_DIR}/plain_window.cpp)
    target_link_libraries(tavoli_plain_window PRIVATE Qt6::Widgets)

    add_library(tavoli_x_desktop STATIC ${CMAKE_CURRENT_LIST_DIR}/x_desktop.cpp
        ${CMAKE_CURRENT_LIST_DIR}/x_desktop.h)
    target_include_directories(tavoli_x_desktop PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tavoli_x_desktop PUBLIC Qt6::Widgets Qt6::Test PRIVATE PkgConfig::TEST_DESKTOP_XCB)
    target_compile_definitions(tavoli_x_desktop PRIVATE
        TAVOLI_DRAG_SOURCE="$<TARGET_FILE:tavoli_drag_source>")
    add_dependencies(tavoli_x_desktop tavoli_drag_source)
endif()
