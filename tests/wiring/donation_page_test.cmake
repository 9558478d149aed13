# The donation page setting as the build takes it: the check alone over a
# table of values, then a whole configuration that a wrong value stops.
# Run with: cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P donation_page_test.cmake
set(check "${SOURCE_DIR}/src/app/wiring/donation_page.cmake")
set(failures "")

function(run_check value)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DMELVO_DONATION_PAGE_URL=${value}" -P "${check}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  string(REPLACE "\n" " " err "${err}")
  string(REGEX REPLACE " +" " " err "${err}")
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Taken: none at all, or the platform's payment page with a 13-character identifier.
foreach(value "" "https://www.paypal.com/ncp/payment/MELVOTEST0001" "https://www.paypal.com/ncp/payment/abcDEF0123456")
  run_check("${value}")
  if(NOT rc EQUAL 0)
    list(APPEND failures "refused \"${value}\": ${err}")
  endif()
endforeach()

set(refused
  "https://melvo.app/support/"
  "http://www.paypal.com/ncp/payment/MELVOTEST0001"
  "https://paypal.com/ncp/payment/MELVOTEST0001"
  "https://www.paypal.com.example.org/ncp/payment/MELVOTEST0001"
  # Another host that differs only where the platform's name has a dot.
  "https://wwwXpaypal.com/ncp/payment/MELVOTEST0001"
  "https://www.paypalXcom/ncp/payment/MELVOTEST0001"
  "https://user@www.paypal.com/ncp/payment/MELVOTEST0001"
  "https://www.paypal.com:8443/ncp/payment/MELVOTEST0001"
  "https://www.paypal.com/donate/MELVOTEST0001"
  "https://www.paypal.com/ncp/payment/"
  "https://www.paypal.com/ncp/payment/MELVOTEST000"
  "https://www.paypal.com/ncp/payment/MELVOTEST00012"
  "https://www.paypal.com/ncp/payment/MELVO-TEST-01"
  "https://www.paypal.com/ncp/payment/MELVOTEST0001/"
  "https://www.paypal.com/ncp/payment/MELVOTEST0001?next=https://example.org"
  " https://www.paypal.com/ncp/payment/MELVOTEST0001")
foreach(value IN LISTS refused)
  run_check("${value}")
  if(rc EQUAL 0)
    list(APPEND failures "took \"${value}\"")
  elseif(NOT err MATCHES "MELVO_DONATION_PAGE_URL is \"" OR NOT err MATCHES "https://www.paypal.com/ncp/payment/ followed by")
    list(APPEND failures "unclear refusal of \"${value}\": ${err}")
  endif()
endforeach()

# The project's own configuration applies the check.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja -DMELVO_BUILD_TESTS=OFF -DMELVO_BUILD_BENCH=OFF
    "-DMELVO_DONATION_PAGE_URL=https://melvo.app/support/"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(rc EQUAL 0)
  list(APPEND failures "the project configured with https://melvo.app/support/")
elseif(NOT err MATCHES "MELVO_DONATION_PAGE_URL is")
  list(APPEND failures "the project's configuration failed otherwise: ${err}")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
