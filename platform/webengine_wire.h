#pragma once
// What the program and the engine's host process say to each other over the host's standard
// input and output: framed messages, each a verb, the page it is about and a few values.
// Everything here is inline, so that the host program uses it without the platform library.
//
// Program to host: create (width, height), load (url), back, forward, reload, stop,
// resize (width, height), show (the native window to show the page in), destroy.
// Host to program: window (native window id), title (title, url), status (text),
// state (busy, url).

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace plat::wire {

struct Message {
    QString verb;
    qint32 page = 0;
    QVariantList args;
    bool operator==(const Message& o) const { return verb == o.verb && page == o.page && args == o.args; }
};

// A frame is its length (4 bytes, big-endian) and then the message.
inline QByteArray encode(const Message& m) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << m.verb << m.page << m.args;
    }
    QByteArray frame;
    QDataStream head(&frame, QIODevice::WriteOnly);
    head << quint32(body.size());
    return frame + body;
}

// Gathers bytes as they come (in any pieces) and gives back whole messages. A stream that
// cannot be a stream of messages (a frame too long, a body that does not read) is broken for
// good: whoever reads it stops listening to that side.
class Decoder {
  public:
    static constexpr quint32 kLargestFrame = 1 << 20;

    std::vector<Message> feed(const QByteArray& bytes) {
        std::vector<Message> out;
        if (broken_) return out;
        buffer_ += bytes;
        qsizetype at = 0;
        while (buffer_.size() - at >= 4) {
            const auto* p = reinterpret_cast<const uchar*>(buffer_.constData() + at);
            const quint32 length = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
            if (length > kLargestFrame) {
                broken_ = true;
                break;
            }
            if (buffer_.size() - at - 4 < qsizetype(length)) break;
            QDataStream in(buffer_.mid(at + 4, length));
            in.setVersion(QDataStream::Qt_6_0);
            Message m;
            in >> m.verb >> m.page >> m.args;
            if (in.status() != QDataStream::Ok || !in.atEnd()) {
                broken_ = true;
                break;
            }
            out.push_back(std::move(m));
            at += 4 + length;
        }
        buffer_.remove(0, at);
        if (broken_) buffer_.clear();
        return out;
    }
    bool broken() const { return broken_; }

  private:
    QByteArray buffer_;
    bool broken_ = false;
};

} // namespace plat::wire
