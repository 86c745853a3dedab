# The wall between targets, checked on the sources themselves (cmake -P, or include()d at configure
# time): a file may include a header of the program's folders only where its target links the
# target of that folder, directly or through the usage requirements of what it links; and a
# library without a GUI may not name Qt Widgets in any spelling (<QtWidgets/QWidget>,
# <qt6/QtWidgets/...>, Qt WebEngine Widgets), which its include paths alone do not stop.
#
# Reads the list that tavoli_check_core_targets() writes (TAVOLI_WALL_LIST): for each checked
# target its files, the folders it sees, and whether it is a library without a GUI.

cmake_minimum_required(VERSION 3.25)  # run on its own with cmake -P too

if(NOT TAVOLI_WALL_LIST)
    message(FATAL_ERROR "TavoliIncludeWall: TAVOLI_WALL_LIST is not set")
endif()
include(${TAVOLI_WALL_LIST})

# The folder of the program that owns an included path, or "" for a header from elsewhere
# (Qt, the tests' support, the demo site). "app/shell/x.h" is owned by app/shell, "web/url.h" by web.
function(_tavoli_wall_owner included out)
    string(REPLACE "/" ";" parts "${included}")
    list(LENGTH parts count)
    set(owner "")
    if(count GREATER_EQUAL 3)
        list(GET parts 0 first)
        list(GET parts 1 second)
        if("${first}/${second}" IN_LIST TAVOLI_WALL_FOLDERS)
            set(owner "${first}/${second}")
        endif()
    endif()
    if(NOT owner AND count GREATER_EQUAL 2)
        list(GET parts 0 first)
        if(first IN_LIST TAVOLI_WALL_FOLDERS)
            set(owner "${first}")
        endif()
    endif()
    set(${out} "${owner}" PARENT_SCOPE)
endfunction()

set(_tavoli_wall_faults "")
foreach(target IN LISTS TAVOLI_WALL_TARGETS)
    foreach(file IN LISTS TAVOLI_WALL_FILES_${target})
        if(NOT EXISTS "${file}")
            continue()
        endif()
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS lines)
            if(TAVOLI_WALL_CORE_${target} AND line MATCHES "Qt(WebEngine)?Widgets")
                list(APPEND _tavoli_wall_faults
                    "${file}: ${line} in ${target}, a library without a GUI")
                continue()
            endif()
            if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                continue()
            endif()
            set(included "${CMAKE_MATCH_1}")
            _tavoli_wall_owner("${included}" owner)
            if(owner AND NOT owner IN_LIST TAVOLI_WALL_SEES_${target})
                list(APPEND _tavoli_wall_faults
                    "${file}: includes \"${included}\" of src/${owner}, which ${target} does not link")
            endif()
        endforeach()
    endforeach()
endforeach()

if(_tavoli_wall_faults)
    list(JOIN _tavoli_wall_faults "\n  " listed)
    message(FATAL_ERROR "Includes through the wall between targets:\n  ${listed}")
endif()
