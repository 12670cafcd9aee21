#pragma once

#include <optional>
#include <string>

namespace quillor {

// What the image data update needs from the network: one file fetched whole, and whether fetched
// bytes are a picture. The real one (in the window layer) keeps the windows responsive while it
// waits and limits the time and the size of each fetch.
class Downloader {
  public:
    virtual ~Downloader() = default;

    // The body of a successful answer, or nullopt on any failure.
    virtual std::optional<std::string> fetch(const std::string& url) = 0;
    virtual bool isPicture(const std::string& bytes) = 0;
};

}  // namespace quillor
