# The donation page that the support view opens, MELVO_DONATION_PAGE_URL:
# the payment platform's https page "https://www.paypal.com/ncp/payment/"
# followed by the maker's payment-link identifier (13 letters and digits),
# or empty, which hides the support entry. Any other value stops the
# configuration, so a build never sends its users to another site.
#
# Included by this folder's CMakeLists.txt; the test of the check runs it on
# its own: cmake -DMELVO_DONATION_PAGE_URL=VALUE -P donation_page.cmake
function(melvo_check_donation_page_url url)
  if(url STREQUAL "")
    return()
  endif()
  if(NOT url MATCHES "^https://www\\.paypal\\.com/ncp/payment/[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]$")
    message(FATAL_ERROR
      "MELVO_DONATION_PAGE_URL is \"${url}\": it must be https://www.paypal.com/ncp/payment/ followed by "
      "the payment link's identifier of 13 letters and digits, or empty to build without a support entry.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  melvo_check_donation_page_url("${MELVO_DONATION_PAGE_URL}")
endif()
