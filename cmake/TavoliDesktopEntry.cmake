# Run at install time: writes the application entry with the Exec line of the prefix
# actually installed to (`cmake --install build --prefix ...`, or the package's /usr).
# Given TAVOLI_ENTRY_TEMPLATE, TAVOLI_ENTRY_OUTPUT and TAVOLI_PROGRAM_PATH.

# Desktops run only an Exec line that names the program by an absolute path or by a name
# on PATH; a relative path would name nothing once the menu starts it.
if(NOT IS_ABSOLUTE "${TAVOLI_PROGRAM_PATH}")
    message(FATAL_ERROR "The application entry needs the installed program's absolute path, "
        "not \"${TAVOLI_PROGRAM_PATH}\": install with an absolute --prefix.")
endif()

# Desktop Entry quoting, only when the path needs it: inside double quotes with ", `, $
# and \ escaped, then every backslash doubled again because Exec is a string value.
set(TAVOLI_DESKTOP_EXEC "${TAVOLI_PROGRAM_PATH}")
if(TAVOLI_DESKTOP_EXEC MATCHES "[ \t\"'\\\\$`<>~|&;*?#()%]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" TAVOLI_DESKTOP_EXEC "${TAVOLI_DESKTOP_EXEC}")
    string(REPLACE "\\" "\\\\" TAVOLI_DESKTOP_EXEC "${TAVOLI_DESKTOP_EXEC}")
    string(REPLACE "%" "%%" TAVOLI_DESKTOP_EXEC "${TAVOLI_DESKTOP_EXEC}")
    set(TAVOLI_DESKTOP_EXEC "\"${TAVOLI_DESKTOP_EXEC}\"")
endif()
configure_file("${TAVOLI_ENTRY_TEMPLATE}" "${TAVOLI_ENTRY_OUTPUT}" @ONLY)
