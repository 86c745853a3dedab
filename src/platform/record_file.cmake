tavoli_core_library(tavoli_record_file record_file.cpp record_file.h)
target_link_libraries(tavoli_record_file PRIVATE SQLite::SQLite3)
