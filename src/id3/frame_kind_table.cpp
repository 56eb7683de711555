// frame_kind_table.cpp -- how each FrameInfo row's body is laid out, row for row beside FrameInfo.
// Data only, in FrameInfo's order.
#include "id3/frame_kinds.hpp"

namespace mp3 {

const FrameKind kFrameKinds[MP3_FRAME_INFO_COUNT] = {
    FrameKind::kBinary,                 //  0 AENC
    FrameKind::kBinary,                 //  1 ASPI
    FrameKind::kDescribedLanguageText,  //  2 COMM
    FrameKind::kBinary,                 //  3 COMR
    FrameKind::kBinary,                 //  4 ENCR
    FrameKind::kBinary,                 //  5 EQU2
    FrameKind::kBinary,                 //  6 ETCO
    FrameKind::kBinary,                 //  7 GEOB
    FrameKind::kBinary,                 //  8 GRID
    FrameKind::kBinary,                 //  9 LINK
    FrameKind::kBinary,                 // 10 MCDI
    FrameKind::kBinary,                 // 11 MLLT
    FrameKind::kBinary,                 // 12 OWNE
    FrameKind::kBinary,                 // 13 PRIV
    FrameKind::kBinary,                 // 14 PCNT
    FrameKind::kBinary,                 // 15 POPM
    FrameKind::kBinary,                 // 16 POSS
    FrameKind::kBinary,                 // 17 RBUF
    FrameKind::kBinary,                 // 18 RVA2
    FrameKind::kBinary,                 // 19 RVRB
    FrameKind::kBinary,                 // 20 SEEK
    FrameKind::kBinary,                 // 21 SIGN
    FrameKind::kBinary,                 // 22 SYLT
    FrameKind::kBinary,                 // 23 SYTC
    FrameKind::kText,                   // 24 TALB
    FrameKind::kText,                   // 25 TBPM
    FrameKind::kText,                   // 26 TCOM
    FrameKind::kText,                   // 27 TCON
    FrameKind::kText,                   // 28 TCOP
    FrameKind::kText,                   // 29 TDEN
    FrameKind::kText,                   // 30 TDLY
    FrameKind::kText,                   // 31 TDOR
    FrameKind::kText,                   // 32 TDRC
    FrameKind::kText,                   // 33 TDRL
    FrameKind::kText,                   // 34 TDTG
    FrameKind::kText,                   // 35 TENC
    FrameKind::kText,                   // 36 TEXT
    FrameKind::kText,                   // 37 TFLT
    FrameKind::kText,                   // 38 TIPL
    FrameKind::kText,                   // 39 TIT1
    FrameKind::kText,                   // 40 TIT2
    FrameKind::kText,                   // 41 TIT3
    FrameKind::kText,                   // 42 TKEY
    FrameKind::kText,                   // 43 TLAN
    FrameKind::kText,                   // 44 TLEN
    FrameKind::kText,                   // 45 TMCL
    FrameKind::kText,                   // 46 TMED
    FrameKind::kText,                   // 47 TMOO
    FrameKind::kText,                   // 48 TOAL
    FrameKind::kText,                   // 49 TOFN
    FrameKind::kText,                   // 50 TOLY
    FrameKind::kText,                   // 51 TOPE
    FrameKind::kText,                   // 52 TOWN
    FrameKind::kText,                   // 53 TPE1
    FrameKind::kText,                   // 54 TPE2
    FrameKind::kText,                   // 55 TPE3
    FrameKind::kText,                   // 56 TPE4
    FrameKind::kText,                   // 57 TPOS
    FrameKind::kText,                   // 58 TPRO
    FrameKind::kText,                   // 59 TPUB
    FrameKind::kText,                   // 60 TRCK
    FrameKind::kText,                   // 61 TRSN
    FrameKind::kText,                   // 62 TRSO
    FrameKind::kText,                   // 63 TSOA
    FrameKind::kText,                   // 64 TSOP
    FrameKind::kText,                   // 65 TSOT
    FrameKind::kText,                   // 66 TSRC
    FrameKind::kText,                   // 67 TSSE
    FrameKind::kText,                   // 68 TSST
    FrameKind::kUserText,               // 69 TXXX
    FrameKind::kText,                   // 70 TYER
    FrameKind::kBinary,                 // 71 UFID
    FrameKind::kLanguageText,           // 72 USER
    FrameKind::kDescribedLanguageText,  // 73 USLT
    FrameKind::kBinary,                 // 74 WCOM
    FrameKind::kBinary,                 // 75 WCOP
    FrameKind::kBinary,                 // 76 WOAF
    FrameKind::kBinary,                 // 77 WOAR
    FrameKind::kBinary,                 // 78 WOAS
    FrameKind::kBinary,                 // 79 WORS
    FrameKind::kBinary,                 // 80 WPAY
    FrameKind::kBinary,                 // 81 WPUB
    FrameKind::kUserUrl,                // 82 WXXX
};

}  // namespace mp3
