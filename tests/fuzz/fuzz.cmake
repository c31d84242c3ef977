# libFuzzer targets (make fuzz): clang, with AddressSanitizer and UndefinedBehaviorSanitizer.
# Every target runs one input on the program's own code over the fakes of the unit tests.
add_library(tav_fuzz_support STATIC support/fake_host.cpp support/fake_platform.cpp)
target_include_directories(tav_fuzz_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tav_fuzz_support PUBLIC tav_core)
foreach(name settings version download mail signature)
  add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
  target_link_libraries(fuzz_${name} PRIVATE tav_store tav_fuzz_support)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()

# Each target for TAV_FUZZ_SECONDS from its seeds (make fuzz runs them longer through
# scripts/fuzz.sh directly); a finding fails the test and leaves its input in findings/.
set(TAV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs as a test")
foreach(name settings version download mail signature)
  add_test(NAME fuzz_${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh ${CMAKE_BINARY_DIR} ${TAV_FUZZ_SECONDS} ${name})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS "fuzz;slow" TIMEOUT 600)
endforeach()
