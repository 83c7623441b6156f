#include "platform/base/http.h"
#include "platform/base/text.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::atomic<int> ConnectTimeoutMs{2500};

// Raised by DropHttpTransfers; a request started before the last raise ends.
std::atomic<unsigned> DropGeneration{0};

// libcurl's global set-up is not thread-safe; it runs once, whichever thread asks first.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  size_t maxBytes;
  unsigned generation;  // DropGeneration when the request started
  bool truncated = false;
};

// libcurl asks this while it waits as well as while data flows (at least about once
// a second): a non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int EndWhenDropped(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* sink = static_cast<const Sink*>(user);
  return sink->generation != DropGeneration.load(std::memory_order_acquire) ? 1 : 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  const size_t room = sink->maxBytes - std::min(sink->maxBytes, sink->body->size());
  if (n > room) {
    sink->body->append(data, room);
    sink->truncated = true;
    return 0;  // stops the transfer: the rest is not wanted
  }
  sink->body->append(data, n);
  return n;
}

}  // namespace

void SetHttpTimeout(int milliseconds) {
  InitCurlOnce();  // at start-up, on the interface thread, before any worker asks
  ConnectTimeoutMs = std::max(1, milliseconds);
}

int HttpTimeout() { return ConnectTimeoutMs; }

void DropHttpTransfers() { DropGeneration.fetch_add(1, std::memory_order_acq_rel); }

const char* RedirectProtocolsFor(const std::string& url) {
  return AsciiLower(url.substr(0, 8)) == "https://" ? "https" : "http,https";
}

bool HttpGet(const std::string& url, HttpResult& result, size_t maxBytes, int totalMilliseconds) {
  result = HttpResult{};
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = CURLE_FAILED_INIT;
    result.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
    return false;
  }
  Sink sink{&result.body, maxBytes, DropGeneration.load(std::memory_order_acquire)};
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM: safe on a worker thread
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs.load()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, totalMilliseconds)));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // any encoding curl can undo
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, EndWhenDropped);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "TOLV/2.4.1");
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  result.status = static_cast<int>(status);
  result.truncated = sink.truncated;
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.truncated)) return true;
  result.error = static_cast<int>(code);
  result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  return false;
}
