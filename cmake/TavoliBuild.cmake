# Shared build rules: warnings, sanitizers, and the wall between the libraries
# without a GUI and Qt Widgets.

if(TAVOLI_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(TAVOLI_CORE_TARGETS "" CACHE INTERNAL "")

# A library that must never reach Qt Widgets. Without the Widgets include paths a
# stray #include <QWidget> fails to compile; tavoli_check_core_targets() also fails
# the configure step when one of these links Widgets, directly or through another target.
# QT marks one that links Qt Core (and perhaps Network or WebEngine Core): its QObjects get moc.
function(tavoli_core_library name)
    cmake_parse_arguments(PARSE_ARGV 1 lib "QT;INTERFACE" "" "")
    if(lib_INTERFACE)
        add_library(${name} INTERFACE ${lib_UNPARSED_ARGUMENTS})
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    else()
        add_library(${name} STATIC ${lib_UNPARSED_ARGUMENTS})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_compile_options(${name} PRIVATE -Wall -Wextra)
        if(lib_QT)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
        endif()
    endif()
    set(TAVOLI_CORE_TARGETS ${TAVOLI_CORE_TARGETS} ${name} CACHE INTERNAL "")
endfunction()

# A library of windows and other Qt Widgets code.
function(tavoli_ui_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

function(_tavoli_collect_links target out visited)
    set(result "")
    if(target IN_LIST ${visited})
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    list(APPEND ${visited} ${target})
    if(TARGET ${target})
        get_target_property(aliased ${target} ALIASED_TARGET)
        if(aliased)
            set(target ${aliased})
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
        foreach(dep IN LISTS links ilinks)
            if(dep AND NOT dep MATCHES "NOTFOUND")
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
                list(APPEND result ${dep})
                _tavoli_collect_links(${dep} sub ${visited})
                list(APPEND result ${sub})
            endif()
        endforeach()
    endif()
    set(${visited} ${${visited}} PARENT_SCOPE)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(tavoli_check_core_targets)
    foreach(t IN LISTS TAVOLI_CORE_TARGETS)
        set(seen "")
        _tavoli_collect_links(${t} deps seen)
        foreach(d IN LISTS deps)
            if(d MATCHES "Widgets")
                message(FATAL_ERROR "${t} is a library without a GUI but links ${d}")
            endif()
        endforeach()
    endforeach()
endfunction()

# Adds a test executable run by CTest. A test marked ON_TEST_DESKTOP opens windows: CTest runs
# it on a desktop of its own (X server, window manager, tray; tests/support/test_desktop) on the
# xcb platform. ON_TRAY_DESKTOP is that desktop with a StatusNotifierItem panel on a session bus
# of its own (tests/support/tray_desktop); ON_WAYLAND_DESKTOP a headless Wayland compositor
# (tests/support/wayland_desktop) on the wayland platform. WebEngine tests need its sandbox off
# when run as root, which their test lists set for the test, never for the program.
function(tavoli_test name)
    cmake_parse_arguments(PARSE_ARGV 1 test "ON_TEST_DESKTOP;ON_TRAY_DESKTOP;ON_WAYLAND_DESKTOP" "" "DESKTOP_OPTIONS")
    add_executable(${name} ${test_UNPARSED_ARGUMENTS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    if(TARGET Qt6::Core)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    set(platform xcb)
    if(test_ON_TEST_DESKTOP)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/test_desktop ${test_DESKTOP_OPTIONS}
            $<TARGET_FILE:${name}>)
    elseif(test_ON_TRAY_DESKTOP)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/tray_desktop $<TARGET_FILE:${name}>)
    elseif(test_ON_WAYLAND_DESKTOP)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/wayland_desktop $<TARGET_FILE:${name}>)
        set(platform wayland)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "TAVOLI_FIXTURES=${PROJECT_SOURCE_DIR}/tools/demo_site/site;QT_QPA_PLATFORM=${platform}")
endfunction()
