# Windows tests, run under Wine through CTest (the toolchain's emulator is
# scripts/wine_session.sh wine): unit tests of the Win32 platform services and host pieces, the
# integration tests of the real exe, and a probe that they use to look at windows.
add_executable(tav_windows_unit_tests
  windows/platform_win32_test.cpp
  windows/host_win32_test.cpp
  windows/host_dpi_win32_test.cpp
  windows/monitor_win32_test.cpp
  windows/inventory_win32_test.cpp
  windows/update_batch_win32_test.cpp
  windows/files_contract_win32_test.cpp
  ${PROJECT_SOURCE_DIR}/src/tavdashboard.rc
)
target_include_directories(tav_windows_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/src
  ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tav_windows_unit_tests PRIVATE tav_store tav_win32_host tav_platform_win32 tav_test_support
  GTest::gtest_main)

# The program with the loopback constants, for the integration tests of mail and launching under
# Wine, which sees the host's / as drive Z:.
get_filename_component(_ca "${CMAKE_CURRENT_LIST_DIR}/../support/tls/ca.pem" ABSOLUTE)
string(REPLACE "/" "\\" _ca "Z:${_ca}")
tav_loopback_store(${CMAKE_BINARY_DIR}/generated/store_config_loopback.cpp "${_ca}" "Z:\\tmp\\tav-test-tools\\" ".exe")
add_library(tav_store_loopback OBJECT ${CMAKE_BINARY_DIR}/generated/store_config_loopback.cpp)
target_link_libraries(tav_store_loopback PUBLIC tav_core)
tav_windows_program(TAVDashboard-loopback tav_store_loopback)
# The same for a store that signs its updates, with the test key pair's public key.
tav_loopback_store(${CMAKE_BINARY_DIR}/generated/store_config_signed.cpp "${_ca}" "Z:\\tmp\\tav-test-tools\\" ".exe"
  ${TAV_TEST_UPDATE_KEY})
add_library(tav_store_signed OBJECT ${CMAKE_BINARY_DIR}/generated/store_config_signed.cpp)
target_link_libraries(tav_store_signed PUBLIC tav_core)
tav_windows_program(TAVDashboard-signed tav_store_signed)

# A stand-in for the tools and the remote-support program: writes a marker file beside itself.
add_executable(tav_stub_program windows/stub_program.cpp)
target_link_options(tav_stub_program PRIVATE -static -static-libgcc -static-libstdc++)

# Console helper: finds windows and reports their class, text, visibility and rectangles.
add_executable(tav_window_probe windows/window_probe.cpp)
target_compile_definitions(tav_window_probe PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(tav_window_probe PRIVATE user32)

# The settings file under TerminateProcess at random moments of the program's start.
add_executable(tav_kill_settings windows/kill_settings.cpp)
target_compile_definitions(tav_kill_settings PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_options(tav_kill_settings PRIVATE -municode -static -static-libgcc -static-libstdc++)

# GoogleTest's summary line tells that a runner ran: Wine exits 1 as well when it cannot start
# a program at all.
function(tav_wine_gtest name target labels filter)
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test" FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()
tav_wine_gtest(windows_unit tav_unit_tests unit "*")
# The batch file that waits two minutes for a program that never ends runs on its own.
set(_waits_minutes "Win32UpdateBatch.LockedProgramIsKeptAndStartedAgain")
tav_wine_gtest(windows_platform tav_windows_unit_tests "unit;host" "-${_waits_minutes}:Win32Dpi*")
# The windows at 96, 120, 144 and 192 DPI, in a Wine prefix of their own whose DPI each run sets.
add_test(NAME windows_dpi COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine_dpi_tests.sh $<TARGET_FILE:tav_windows_unit_tests>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(windows_dpi PROPERTIES LABELS "host" TIMEOUT 900 ENVIRONMENT "TAV_WIN64=${CMAKE_BINARY_DIR}")
tav_wine_gtest(windows_batch_wait tav_windows_unit_tests slow "${_waits_minutes}")

# The integration tests: the real exe under Wine on a virtual display, with real SMTP and HTTP
# servers on 127.0.0.1, and the installer (built by the installer target).
add_test(NAME windows_integration
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_session.sh /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider
          ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(windows_integration PROPERTIES LABELS "integration;slow" TIMEOUT 3600
  ENVIRONMENT "TAV_WIN64=${CMAKE_BINARY_DIR}")
