/*
 * Brings bundles into the disk cache and reads other data over HTTP or from local files.
 * EnsureBundles fetches what the cache lacks through FetchBundle, which merges requests for the
 * same bundle name into one download; FetchText and ReadLocal hand their bytes straight to the
 * caller. Work on the I/O and file threads reports by posting to the mailbox, so fetching_ is
 * touched on the main thread alone. Input refused up front, such as a URL that does not parse,
 * calls done before the method returns.
 */
#include "platform/content/system_internal.h"

#include <boost/asio/post.hpp>

#include <utility>

#include "platform/content/web_request_queue.h"

namespace content {

// --- Fetching ---------------------------------------------------------------

void System::EnsureBundles(const std::vector<const Bundle*>& bundles, const std::shared_ptr<Operation>& op,
                           Failable done) {
  std::vector<const Bundle*> missing;
  for (const Bundle* b : bundles) {
    if (!cache_.Contains(*b)) missing.push_back(b);
  }
  if (missing.empty()) return done(std::nullopt);
  struct Progress {
    std::size_t left;
    std::size_t total;
    std::optional<std::string> error;
    Failable done;
  };
  // Waits for every missing bundle even after one has failed, then passes on the first error. left
  // holds the full number before the first fetch, as FetchBundle may call back at once.
  auto progress = std::make_shared<Progress>(Progress{missing.size(), missing.size(), std::nullopt, std::move(done)});
  for (const Bundle* b : missing) {
    FetchBundle(*b, [progress, op](std::optional<std::string> error) {
      if (error && !progress->error) progress->error = std::move(error);
      --progress->left;
      // Bundles already cached do not count: with 5 bundles and 3 cached, total is 2, and the
      // first one over, fetched or failed, gives 0.5.
      op->progress_ = static_cast<float>(progress->total - progress->left) / static_cast<float>(progress->total);
      if (progress->left == 0) progress->done(progress->error);
    });
  }
}

void System::FetchBundle(const Bundle& bundle, Failable done) {
  auto& waiters = fetching_[bundle.name];
  waiters.push_back(std::move(done));
  if (waiters.size() > 1) return;  // already on its way

  const auto finish = [this, name = bundle.name](std::optional<std::string> error) {
    // Taken out of the map before the waiters run, so a waiter that asks for the same bundle again
    // starts a new download instead of joining a list that is being walked.
    auto node = fetching_.extract(name);
    if (node.empty()) return;
    for (auto& waiter : node.mapped()) waiter(error);
  };
  HttpUrl url;
  // The result of PathOf is dropped; the call matters only if it throws, which fails the bundle
  // before any request is queued.
  try {
    (void)cache_.PathOf(bundle.name);
    url = ParseHttpUrl(ResolveReference(bundle.source, bundle.url, lookup_, true));
  } catch (const std::exception& e) {
    return finish(std::string(e.what()));
  }
  auto mailbox = mailbox_;
  const auto post = [mailbox](std::function<void()> fn) { PostTo(mailbox, std::move(fn)); };
  WebRequestQueue::Instance().Enqueue([url, options = fetch_, bundle, cache = cache_, post,
                                       finish](WebRequestQueue::Finish request_over) {
    Fetch(url, options, bundle.size, [bundle, cache, post, finish, request_over](FetchResult result) {
      request_over();
      if (!result.error.empty()) {
        return post([finish, error = std::move(result.error)] { finish(error); });
      }
      boost::asio::post(FilePool(), [bundle, cache, post, finish, body = std::move(result.body)] {
        std::optional<std::string> error;
        try {
          cache.Store(bundle, body);
        } catch (const std::exception& e) {
          error = e.what();
        }
        post([finish, error] { finish(error); });
      });
    });
  }, [post, finish, shown = url.text](std::string message) {
    // Every load waiting for the bundle fails; the next one fetches afresh.
    post([finish, error = "GET " + shown + " could not start: " + message] { finish(error); });
  });
}

void System::FetchText(const std::string& text, std::size_t max_bytes, BytesDone done) {
  HttpUrl url;
  try {
    url = ParseHttpUrl(text);
  } catch (const std::exception& e) {
    return done(std::nullopt, e.what());
  }
  auto mailbox = mailbox_;
  // Shared by the fetch callback and the one for a request that could not start, as either may
  // have to deliver the outcome.
  auto shared_done = std::make_shared<decltype(done)>(std::move(done));
  WebRequestQueue::Instance().Enqueue([url, options = fetch_, max_bytes, mailbox,
                                       shared_done](WebRequestQueue::Finish request_over) {
    Fetch(url, options, max_bytes, [mailbox, shared_done, request_over](FetchResult result) {
      request_over();
      PostTo(mailbox, [shared_done, result = std::move(result)]() mutable {
        if (result.error.empty()) (*shared_done)(std::move(result.body), {});
        else (*shared_done)(std::nullopt, std::move(result.error));
      });
    });
  }, [mailbox, shared_done, shown = url.text](std::string message) {
    PostTo(mailbox, [shared_done, error = "GET " + shown + " could not start: " + message] {
      (*shared_done)(std::nullopt, error);
    });
  });
}

void System::ReadLocal(const std::string& path, BytesDone done) {
  boost::asio::post(FilePool(), [mailbox = mailbox_, path, done = std::move(done)]() mutable {
    std::optional<std::string> bytes;
    std::string error;
    try {
      bytes = ReadRegularFile(path, kMaxDataBytes);
    } catch (const std::exception& e) {
      error = e.what();
    }
    PostTo(mailbox, [bytes = std::move(bytes), error = std::move(error), done = std::move(done)]() mutable {
      done(std::move(bytes), std::move(error));
    });
  });
}

}  // namespace content
