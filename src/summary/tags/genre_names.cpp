// genre_names.cpp -- data only: the ID3v1 genre list, numbers 0 to 191 in order.
#include "genre_names.hpp"

namespace mp3s_impl {

// Gives each ID3v1 genre number its name, with the position in the array as the number: index 17
// is "Rock" and index 52 is "Electronic". The numbers beside the rows are only comments, so
// inserting, removing or moving a row would silently rename the genres after it; new names can
// only go at the end, together with kGenreNameCount. An index must be checked against that count
// first, since a genre byte can hold values past the list, such as the 255 that Id3v1Fields uses
// for no genre. The names are string literals, so pointers to them stay valid for the whole run.
const char *const kGenreNames[kGenreNameCount] = {
    "Blues",  // 0
    "Classic Rock",  // 1
    "Country",  // 2
    "Dance",  // 3
    "Disco",  // 4
    "Funk",  // 5
    "Grunge",  // 6
    "Hip-Hop",  // 7
    "Jazz",  // 8
    "Metal",  // 9
    "New Age",  // 10
    "Oldies",  // 11
    "Other",  // 12
    "Pop",  // 13
    "R&B",  // 14
    "Rap",  // 15
    "Reggae",  // 16
    "Rock",  // 17
    "Techno",  // 18
    "Industrial",  // 19
    "Alternative",  // 20
    "Ska",  // 21
    "Death Metal",  // 22
    "Pranks",  // 23
    "Soundtrack",  // 24
    "Euro-Techno",  // 25
    "Ambient",  // 26
    "Trip-Hop",  // 27
    "Vocal",  // 28
    "Jazz+Funk",  // 29
    "Fusion",  // 30
    "Trance",  // 31
    "Classical",  // 32
    "Instrumental",  // 33
    "Acid",  // 34
    "House",  // 35
    "Game",  // 36
    "Sound Clip",  // 37
    "Gospel",  // 38
    "Noise",  // 39
    "AlternRock",  // 40
    "Bass",  // 41
    "Soul",  // 42
    "Punk",  // 43
    "Space",  // 44
    "Meditative",  // 45
    "Instrumental Pop",  // 46
    "Instrumental Rock",  // 47
    "Ethnic",  // 48
    "Gothic",  // 49
    "Darkwave",  // 50
    "Techno-Industrial",  // 51
    "Electronic",  // 52
    "Pop-Folk",  // 53
    "Eurodance",  // 54
    "Dream",  // 55
    "Southern Rock",  // 56
    "Comedy",  // 57
    "Cult",  // 58
    "Gangsta",  // 59
    "Top 40",  // 60
    "Christian Rap",  // 61
    "Pop/Funk",  // 62
    "Jungle",  // 63
    "Native American",  // 64
    "Cabaret",  // 65
    "New Wave",  // 66
    "Psychedelic",  // 67
    "Rave",  // 68
    "Showtunes",  // 69
    "Trailer",  // 70
    "Lo-Fi",  // 71
    "Tribal",  // 72
    "Acid Punk",  // 73
    "Acid Jazz",  // 74
    "Polka",  // 75
    "Retro",  // 76
    "Musical",  // 77
    "Rock & Roll",  // 78
    "Hard Rock",  // 79
    "Folk",  // 80
    "Folk-Rock",  // 81
    "National Folk",  // 82
    "Swing",  // 83
    "Fast Fusion",  // 84
    "Bebop",  // 85
    "Latin",  // 86
    "Revival",  // 87
    "Celtic",  // 88
    "Bluegrass",  // 89
    "Avantgarde",  // 90
    "Gothic Rock",  // 91
    "Progressive Rock",  // 92
    "Psychedelic Rock",  // 93
    "Symphonic Rock",  // 94
    "Slow Rock",  // 95
    "Big Band",  // 96
    "Chorus",  // 97
    "Easy Listening",  // 98
    "Acoustic",  // 99
    "Humour",  // 100
    "Speech",  // 101
    "Chanson",  // 102
    "Opera",  // 103
    "Chamber Music",  // 104
    "Sonata",  // 105
    "Symphony",  // 106
    "Booty Bass",  // 107
    "Primus",  // 108
    "Porn Groove",  // 109
    "Satire",  // 110
    "Slow Jam",  // 111
    "Club",  // 112
    "Tango",  // 113
    "Samba",  // 114
    "Folklore",  // 115
    "Ballad",  // 116
    "Power Ballad",  // 117
    "Rhythmic Soul",  // 118
    "Freestyle",  // 119
    "Duet",  // 120
    "Punk Rock",  // 121
    "Drum Solo",  // 122
    "A Cappella",  // 123
    "Euro-House",  // 124
    "Dance Hall",  // 125
    "Goa",  // 126
    "Drum & Bass",  // 127
    "Club-House",  // 128
    "Hardcore Techno",  // 129
    "Terror",  // 130
    "Indie",  // 131
    "BritPop",  // 132
    "Afro-Punk",  // 133
    "Polsk Punk",  // 134
    "Beat",  // 135
    "Christian Gangsta Rap",  // 136
    "Heavy Metal",  // 137
    "Black Metal",  // 138
    "Crossover",  // 139
    "Contemporary Christian",  // 140
    "Christian Rock",  // 141
    "Merengue",  // 142
    "Salsa",  // 143
    "Thrash Metal",  // 144
    "Anime",  // 145
    "JPop",  // 146
    "Synthpop",  // 147
    "Abstract",  // 148
    "Art Rock",  // 149
    "Baroque",  // 150
    "Bhangra",  // 151
    "Big Beat",  // 152
    "Breakbeat",  // 153
    "Chillout",  // 154
    "Downtempo",  // 155
    "Dub",  // 156
    "EBM",  // 157
    "Eclectic",  // 158
    "Electro",  // 159
    "Electroclash",  // 160
    "Emo",  // 161
    "Experimental",  // 162
    "Garage",  // 163
    "Global",  // 164
    "IDM",  // 165
    "Illbient",  // 166
    "Industro-Goth",  // 167
    "Jam Band",  // 168
    "Krautrock",  // 169
    "Leftfield",  // 170
    "Lounge",  // 171
    "Math Rock",  // 172
    "New Romantic",  // 173
    "Nu-Breakz",  // 174
    "Post-Punk",  // 175
    "Post-Rock",  // 176
    "Psytrance",  // 177
    "Shoegaze",  // 178
    "Space Rock",  // 179
    "Trop Rock",  // 180
    "World Music",  // 181
    "Neoclassical",  // 182
    "Audiobook",  // 183
    "Audio Theatre",  // 184
    "Neue Deutsche Welle",  // 185
    "Podcast",  // 186
    "Indie Rock",  // 187
    "G-Funk",  // 188
    "Dubstep",  // 189
    "Garage Rock",  // 190
    "Psybient",  // 191
};

}  // namespace mp3s_impl
