# The Windows program: Win32 host and Win32 platform services, cross-built with mingw-w64.
enable_language(RC)

# All executables in one folder: the program with task.xml and maketask.vbs beside it, and the
# test programs that run under Wine.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# libcurl (HTTP and SMTP over Schannel), static (cmake/StaticCurl.cmake).
include(cmake/StaticCurl.cmake)
tav_static_curl(${CMAKE_SYSTEM_PROCESSOR} "ws2_32;crypt32;secur32;bcrypt;advapi32;normaliz")

# Every Win32 platform service lives in src/platform/win32, one file per service; mail and the
# update's HTTP go through libcurl as on Linux, whose header bytes the program bounds itself
# (WinINet keeps every header line a server sends).
file(GLOB TAV_PLATFORM_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/platform/win32/*.cpp)
add_library(tav_platform_win32 STATIC ${TAV_PLATFORM_WIN32_SOURCES} src/platform/curl/mail_curl.cpp
            src/platform/curl/http_curl.cpp)
target_compile_definitions(tav_platform_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_libraries(tav_platform_win32 PUBLIC tav_core tav_curl shell32 advapi32 user32 kernel32
  ole32 oleaut32 wbemuuid mpr bcrypt winhttp)

add_library(tav_win32_host STATIC
  src/ui/win32/win32_host.cpp src/ui/win32/win32_form_controls.cpp src/ui/win32/win32_form_proc.cpp
  src/ui/win32/win32_form_paint.cpp src/ui/win32/win32_chart.cpp src/ui/win32/win32_pictures.cpp src/ui/win32/win32_dpi.cpp
)
target_link_libraries(tav_win32_host PUBLIC tav_core tav_platform_win32 comctl32 gdiplus gdi32 ole32 shell32 user32)

set(TAV_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/tavdashboard.rc)
# Every picture at each of its scales, the icon and the manifest are compiled into the program.
file(GLOB TAV_PICTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.png)
set_source_files_properties(${TAV_RESOURCES} PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/tavdashboard.manifest;${CMAKE_CURRENT_SOURCE_DIR}/assets/tav.ico;${TAV_PICTURES};${CMAKE_BINARY_DIR}/generated/tav_version.h")

# The program's code without the store's constants, which each executable adds.
add_library(tav_program_win32 OBJECT src/main_win32.cpp src/load_config_win32.cpp ${TAV_RESOURCES})
target_include_directories(tav_program_win32 PRIVATE assets src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tav_program_win32 PUBLIC tav_win32_host tav_platform_win32)

# A GUI executable of the program with one set of the store's constants: statically linked, so
# it needs only system DLLs, and stripped, as it ships. Its load configuration, which keeps the
# DLL search in System32, is pointed at after linking, through the linker's map
# (src/load_config_win32.cpp says why).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(tav_windows_program name store)
  add_executable(${name} WIN32)
  target_link_libraries(${name} PRIVATE tav_program_win32 ${store})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,-Map=${map})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pe_load_config.py
            $<TARGET_FILE:${name}> ${map}
    VERBATIM)
endfunction()
tav_windows_program(TAVDashboard tav_store)

# The scheduled task's definition and its follow-up script ship beside the program.
add_custom_command(TARGET TAVDashboard POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/task.xml ${CMAKE_CURRENT_SOURCE_DIR}/packaging/maketask.vbs
          $<TARGET_FILE_DIR:TAVDashboard>)
include(cmake/WindowsInstaller.cmake)
