#pragma once

// A silent mono Ogg Opus track of whole 20 ms frames, built by hand: an
// "OpusHead" page, an "OpusTags" page, then one second of frames per page.
// Each frame is the encoder's 3-byte CELT full-band packet for digital
// silence, so the engine decodes real frames rather than concealing losses.

#include <QByteArray>
#include <QtEndian>

#include <array>

namespace tamro::test {

namespace oggdetail {

// Ogg's CRC-32: polynomial 0x04c11db7, unreflected, no initial or final xor.
inline quint32 crc(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    quint32 value = 0;
    for (const char byte : bytes)
        value = (value << 8) ^ table[((value >> 24) ^ quint8(byte)) & 0xff];
    return value;
}

template<class T>
void appendLE(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// One page holding whole packets (each under 255 bytes).
inline QByteArray page(const QList<QByteArray> &packets, quint8 flags, quint64 granule, quint32 sequence)
{
    QByteArray out("OggS");
    out.append(char(0));
    out.append(char(flags));
    appendLE<quint64>(out, granule);
    appendLE<quint32>(out, 0x54414d52u); // stream serial
    appendLE<quint32>(out, sequence);
    appendLE<quint32>(out, 0); // checksum, filled in below
    out.append(char(packets.size()));
    for (const QByteArray &packet : packets)
        out.append(char(packet.size()));
    for (const QByteArray &packet : packets)
        out.append(packet);
    const quint32 checksum = crc(out);
    qToLittleEndian(checksum, out.data() + 22);
    return out;
}

} // namespace oggdetail

inline QByteArray silentOpusTrack(int seconds)
{
    using namespace oggdetail;
    constexpr quint16 preSkip = 312;
    constexpr int framesPerSecond = 50; // 20 ms frames
    constexpr quint64 samplesPerFrame = 960; // at 48 kHz

    QByteArray head("OpusHead");
    head.append(char(1)); // version
    head.append(char(1)); // channels
    appendLE<quint16>(head, preSkip);
    appendLE<quint32>(head, 48000);
    appendLE<qint16>(head, 0); // output gain
    head.append(char(0)); // mapping family

    QByteArray tags("OpusTags");
    const QByteArray vendor("tamro-test");
    appendLE<quint32>(tags, quint32(vendor.size()));
    tags.append(vendor);
    appendLE<quint32>(tags, 0);

    QByteArray track = page({head}, 0x02, 0, 0) + page({tags}, 0x00, 0, 1);
    const QByteArray silence("\xf8\xff\xfe", 3);
    quint64 granule = preSkip;
    for (int second = 0; second < seconds; ++second) {
        QList<QByteArray> frames;
        for (int i = 0; i < framesPerSecond; ++i)
            frames.append(silence);
        granule += framesPerSecond * samplesPerFrame;
        track += page(frames, second + 1 == seconds ? 0x04 : 0x00, granule, quint32(second + 2));
    }
    return track;
}

} // namespace tamro::test
