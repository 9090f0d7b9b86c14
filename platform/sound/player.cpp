// The sound module: message sounds through Qt's sound effects. It is loaded the first time
// a sound is played, so a run without sounds never maps the audio libraries.

#include "platform/soundplayer.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How long a wave file plays, from its header: -1 when it is not a wave file this can read.
qint64 waveLengthMs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return -1;
    const auto le32 = [](const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    quint32 bytesPerSecond = 0;
    for (;;) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8) return -1;
        const quint32 size = le32(chunk, 4);
        if (chunk.startsWith("fmt ")) {
            if (size < 12 || size > 1024) return -1;
            const QByteArray fmt = f.read(size);
            if (fmt.size() < 12) return -1;
            bytesPerSecond = le32(fmt, 8);
            if (size % 2) f.read(1);
        } else if (chunk.startsWith("data")) {
            if (bytesPerSecond == 0) return -1;
            // A header may claim more than the file holds; only what is there can play.
            return std::min<qint64>(size, f.size() - f.pos()) * 1000 / bytesPerSecond;
        } else if (!f.seek(f.pos() + size + size % 2)) {
            return -1;
        }
    }
}

// One effect per file, kept for reuse (most recently used last); a new sound cuts the one
// still playing, as the old platform's sounds did.
class EffectPlayer : public plat::SoundPlayer {
  public:
    void play(const QString& path, bool wait) override {
        for (auto& entry : cache_) {
            if (entry.second->isPlaying()) entry.second->stop();
        }
        // Without an output device an effect never starts and never reports why; nobody
        // would hear it, and a waiting caller would wait for ever.
        if (QMediaDevices::defaultAudioOutput().isNull()) return;
        QSoundEffect* effect = effectFor(path);
        // play() before the file is loaded starts it once loading has finished.
        const qint64 length = wait ? waveLengthMs(path) : -1;
        if (length < 0) {
            effect->play();
            return;
        }
        playToEnd(effect, length);
    }

  private:
    static constexpr size_t kCacheSize = 8;
    // How long past its own length a waiting caller waits for a sound that neither ends
    // nor fails (a device that stalls, a file that never finishes loading).
    static constexpr qint64 kGraceMs = 3000;

    QSoundEffect* effectFor(const QString& path) {
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            if (it->first == path) {
                auto entry = std::move(*it);
                cache_.erase(it);
                cache_.push_back(std::move(entry));
                return cache_.back().second.get();
            }
        }
        if (cache_.size() >= kCacheSize) cache_.erase(cache_.begin());
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        cache_.emplace_back(path, std::move(effect));
        return cache_.back().second.get();
    }

    // Plays the effect and runs the events until it has stopped, has failed, or has had
    // its length and a grace.
    static void playToEnd(QSoundEffect* effect, qint64 lengthMs) {
        QEventLoop loop;
        bool started = false;
        const auto check = [&] {
            if (effect->status() == QSoundEffect::Error || (started && !effect->isPlaying())) loop.quit();
            if (effect->isPlaying()) started = true;
        };
        const auto onPlaying = QObject::connect(effect, &QSoundEffect::playingChanged, &loop, check);
        const auto onStatus = QObject::connect(effect, &QSoundEffect::statusChanged, &loop, check);
        QTimer::singleShot(std::chrono::milliseconds(lengthMs + kGraceMs), &loop, &QEventLoop::quit);
        effect->play();
        if (effect->isPlaying()) started = true;
        if (effect->status() != QSoundEffect::Error) loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(onPlaying);
        QObject::disconnect(onStatus);
        if (effect->isPlaying()) effect->stop();
    }

    std::vector<std::pair<QString, std::unique_ptr<QSoundEffect>>> cache_;
};

} // namespace

extern "C" Q_DECL_EXPORT plat::SoundPlayer* merrowin_make_sound_player() {
    return new EffectPlayer();
}
