# The Windows executables' tests, run under Wine. One prefix serves the whole test run: it is made by
# the first test (10-30 s when it does not exist yet) and reused after that.
set(TONERIA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

add_test(NAME windows_wine_prefix COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh ${TONERIA_WINEPREFIX})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 300)

# A test executable, run without a display.
function(toneria_wine_test name target)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${TONERIA_WINEPREFIX};TONERIA_WINE_HEADLESS=1")
endfunction()

# Acts on the calculator's window through the Win32 API from another process, where Wine's window
# manager would not (a resize that must stop at the minimum size, the window menu); lies beside the
# program, where the scripts look for it.
add_executable(toneria-window-probe ${CMAKE_SOURCE_DIR}/tests/e2e/windows/window_probe.cpp)
target_compile_definitions(toneria-window-probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
  _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_link_libraries(toneria-window-probe PRIVATE toneria_screen)
set_target_properties(toneria-window-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# An end-to-end script with the real window on its own Xvfb. Alone: the DPI test changes the prefix's
# settings, and Wine's desktop process, shared by every program in the prefix, stays on the display of
# the program that started it.
function(toneria_wine_e2e_test name script)
  add_test(NAME ${name}
    COMMAND bash ${script} $<TARGET_FILE:toneria-anchor> $<TARGET_FILE:toneria-replay>)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine LABELS "windows;e2e" TIMEOUT 300 RUN_SERIAL ON
    ENVIRONMENT "WINEPREFIX=${TONERIA_WINEPREFIX};TONERIA_WINE_RUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
endfunction()
