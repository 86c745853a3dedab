# Fuzz targets: one folder per target under tests/fuzz/<name>/, holding <name>_fuzz.cpp (which
# defines LLVMFuzzerTestOneInput and checks what must hold for every input) and corpus/ (the seed
# inputs, and every input that once found a fault).
#
# With TAVOLI_FUZZ (clang only) everything is built with libFuzzer's coverage hooks and
# AddressSanitizer + UndefinedBehaviorSanitizer, and each target becomes a libFuzzer program
# <name>_fuzz (scripts/fuzz runs them). Without it the same source is linked with a plain replay
# runner, <name>_fuzz_replay, which CTest runs over the whole corpus on every test run.

if(TAVOLI_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TAVOLI_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(tavoli_fuzzers)
endif()

# tavoli_fuzz_target(NAME <name> LINKS <targets>... [SOURCES <files>...])
# SOURCES are compiled into the target itself: the pure part of a library that also needs a display.
# A target whose links are not all part of this build (the Qt ones in a core-only build) is left out.
function(tavoli_fuzz_target)
    cmake_parse_arguments(PARSE_ARGV 0 fuzz "" "NAME" "LINKS;SOURCES")
    foreach(link IN LISTS fuzz_LINKS)
        if(NOT TARGET ${link})
            return()
        endif()
    endforeach()
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${fuzz_NAME})
    set(source ${folder}/${fuzz_NAME}_fuzz.cpp)
    if(TAVOLI_FUZZ)
        set(exe ${fuzz_NAME}_fuzz)
        add_executable(${exe} ${source} ${fuzz_SOURCES})
        target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
        add_dependencies(tavoli_fuzzers ${exe})
        # The fuzzer runs each kept input once, with the sanitizers on.
        add_test(NAME fuzz_corpus_${fuzz_NAME} COMMAND ${exe} -runs=0 ${folder}/corpus)
    else()
        set(exe ${fuzz_NAME}_fuzz_replay)
        add_executable(${exe} ${source} ${fuzz_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/support/replay_main.cpp)
        add_test(NAME fuzz_corpus_${fuzz_NAME} COMMAND ${exe} ${folder}/corpus)
    endif()
    target_compile_options(${exe} PRIVATE -Wall -Wextra)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${fuzz_LINKS})
    set_property(GLOBAL APPEND PROPERTY TAVOLI_FUZZ_TARGETS ${fuzz_NAME})
endfunction()
