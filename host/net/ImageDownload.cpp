#include "host/net/ImageDownload.h"

#include "host/ui/Image.h"

#include <memory>
#include <utility>

namespace Host {

Routine DownloadSprite(std::string url, WeakRef<Ui::Image> image, SpriteDecoder decode,
                       SpriteDownloadFailed failed) {
    co_await WaitForEndOfFrame{};
    struct Download {
        bool done = false;
        HttpResult result;
    };
    auto download = std::make_shared<Download>();
    // The client lives in this routine's frame: stopping the routine destroys it and its request, and the
    // completion, bound to this download, is never run for a dropped one.
    HttpClient http;
    http.GetImage(url, download, [download](const HttpResult& result) {
        download->result = result;
        download->done = true;
    });
    while (!download->done) {
        http.Pump();
        if (download->done) {
            break;
        }
        co_await NextFrame{};
    }
    Ui::SpritePtr sprite;
    if (download->result.ok && decode) {
        sprite = decode(download->result.body);
    }
    if (!sprite) {
        if (failed) {
            failed(download->result);
        }
        co_return;
    }
    if (Ui::Image* target = image.Get()) {
        target->SetSprite(std::move(sprite));
    }
}

} // namespace Host
