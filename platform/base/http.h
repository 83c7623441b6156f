// HTTP(S) GET into memory through libcurl. The server certificate is always
// verified; redirects are followed (http and https only, at most 5; from an https
// address only to https); the body is capped. Safe to call from a worker thread.
#pragma once

#include <cstddef>
#include <string>

// Connection time-out of every later request in milliseconds (default 2500;
// values below 1 are taken as 1). The first call also sets up libcurl, so the
// shell calling it at start-up keeps that set-up off the worker threads.
void SetHttpTimeout(int milliseconds);
int HttpTimeout();

struct HttpResult {
  int status = 0;          // HTTP status code of the last response, 0 when none arrived
  std::string body;        // the body, at most maxBytes of it
  bool truncated = false;  // the body was longer than maxBytes (the transfer was stopped)
  int error = 0;           // libcurl's error code, 0 when the transfer completed (or was capped)
  std::string errorText;   // libcurl's description of the error
};

// One GET of url. True when a response arrived completely (or was cut at
// maxBytes), whatever its status; false on a connection, certificate, time-out
// or protocol error (see result.error). totalMilliseconds limits the whole request.
bool HttpGet(const std::string& url, HttpResult& result, size_t maxBytes = 64 * 1024,
             int totalMilliseconds = 10000);

// Ends every request out now, on whatever thread, soon (libcurl looks at least about
// once a second, also while a server stays silent): its HttpGet returns false with
// error CURLE_ABORTED_BY_CALLBACK. Requests started afterwards are not affected. The
// shell calls it when the program ends, so that nothing is left waiting on the network.
void DropHttpTransfers();

// The schemes a redirect may lead to from url, as libcurl's protocol list: "https"
// when url is an https address (a secure request never falls back to plain HTTP),
// otherwise "http,https".
const char* RedirectProtocolsFor(const std::string& url);
