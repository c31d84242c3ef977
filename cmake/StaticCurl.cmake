# The static libcurl of both builds (HTTP, HTTPS and SMTP only), made by scripts/curl_static.sh
# from Debian's curl source package with its patches, once per source version and target into
# build-deps/curl/, which every build folder of that target shares: a fresh checkout builds it
# three times (Linux, x86_64, i686), not once per build folder.
#   tav_static_curl(TARGET LINK_LIBRARIES)  defines the imported library tav_curl
function(tav_static_curl target link_libraries)
  set(TAV_CURL_ROOT "" CACHE PATH "A static libcurl (include/, lib/libcurl.a); empty: build-deps/ makes one")
  set(_root "${TAV_CURL_ROOT}")
  if(NOT EXISTS "${_root}/lib/libcurl.a")
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/curl_static.sh ${target}
                    OUTPUT_VARIABLE _out RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "The static libcurl could not be built (scripts/curl_static.sh)")
    endif()
    string(STRIP "${_out}" _out)
    string(REGEX REPLACE "^.*\n" "" _root "${_out}")
  endif()
  add_library(tav_curl STATIC IMPORTED GLOBAL)
  set_target_properties(tav_curl PROPERTIES IMPORTED_LOCATION "${_root}/lib/libcurl.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_root}/include" INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
    INTERFACE_LINK_LIBRARIES "${link_libraries}")
endfunction()
