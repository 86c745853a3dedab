# URL parsing, text encodings and the HTTP page fetch: a library without Qt.
tavoli_core_library(tavoli_web
    ${CMAKE_CURRENT_LIST_DIR}/url.cpp
    ${CMAKE_CURRENT_LIST_DIR}/encoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icu_convert.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fetch_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/request_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curl_transfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_fetch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lifeline.h)
target_link_libraries(tavoli_web PRIVATE CURL::libcurl ICU::uc ICU::i18n)
