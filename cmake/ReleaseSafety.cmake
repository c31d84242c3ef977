# A release for the store's clients must not let the network choose what they run. A release
# (TAV_RELEASE, which `make package` sets) without the store's signing key, or with an http:
# update address, is refused, unless the store asks for it by name with
# TAV_ALLOW_UNSIGNED_UPDATES=ON, and then the configure step says what is exposed.
# Included by StoreOptions.cmake; also runs alone for its tests:
#   cmake -DTAV_RELEASE=ON -DTAV_UPDATE_PUBLIC_KEY=... -DTAV_UPDATE_BASE_URL=... -P cmake/ReleaseSafety.cmake
function(tav_release_safety)
  set(_exposed "")
  if("${TAV_UPDATE_PUBLIC_KEY}" STREQUAL "")
    list(APPEND _exposed "no TAV_UPDATE_PUBLIC_KEY: anyone on the network path (a hostile Wi-Fi, a spoofed name, a taken-over web host) can hand every client a program of their own, which it then runs, or switch every copy off with a text of their own under the store's name")
  endif()
  if(NOT "${TAV_UPDATE_BASE_URL}" MATCHES "^https:")
    list(APPEND _exposed "an update address that is not https: (${TAV_UPDATE_BASE_URL}): anyone on the way can withhold updates and replay an old signed switch-off")
  endif()
  if(NOT TAV_RELEASE OR _exposed STREQUAL "")
    return()
  endif()
  list(JOIN _exposed ";\n  " _what)
  if(TAV_ALLOW_UNSIGNED_UPDATES)
    message(WARNING "This release ships with updates a network attacker can replace (TAV_ALLOW_UNSIGNED_UPDATES=ON):\n  ${_what}.")
  else()
    message(FATAL_ERROR "A release needs signed updates over https, and this one has\n  ${_what}.\n"
                        "Make a key with scripts/sign_update.sh keygen and pass -DTAV_UPDATE_PUBLIC_KEY=04... and an "
                        "https: -DTAV_UPDATE_BASE_URL (README, \"Signed updates\"); or, knowing what that exposes, "
                        "-DTAV_ALLOW_UNSIGNED_UPDATES=ON.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tav_release_safety()
endif()
