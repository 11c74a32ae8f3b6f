#pragma once
// Ogg Vorbis files made by the tests: sine tones encoded with libvorbisenc.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ogg_encode {

inline void PutPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// `seconds` at `rate` of one channel per entry of `hz`, each a sine of its frequency at `amplitude`.
inline std::vector<uint8_t> Tones(double seconds, long rate, const std::vector<double>& hz, float amplitude) {
    std::vector<uint8_t> out;
    const int channels = static_cast<int>(hz.size());
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_setup_vbr(&info, channels, rate, 0.4f);
    // The coupled set-up of six channels leaks inside libvorbisenc (the sanitizer build reports it);
    // the channels of a test's tones have nothing to share anyway.
    int coupling = 0;
    if (channels > 2) vorbis_encode_ctl(&info, OV_ECTL_COUPLING_SET, &coupling);
    vorbis_encode_setup_init(&info);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& h : headers) ogg_stream_packetin(&stream, &h);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) PutPage(out, page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) PutPage(out, page);
            }
        }
    };
    long total = static_cast<long>(seconds * rate);
    for (long done = 0; done < total;) {
        int n = static_cast<int>(std::min<long>(1024, total - done));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer[c][i] = amplitude * static_cast<float>(std::sin(2 * M_PI * hz[c] * (done + i) / rate));
        vorbis_analysis_wrote(&dsp, n);
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) PutPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// `seconds` of a sine of `hz` at `amplitude`, mono at `rate`.
inline std::vector<uint8_t> Sine(double seconds, long rate, double hz, float amplitude) {
    return Tones(seconds, rate, {hz}, amplitude);
}

}  // namespace ogg_encode
