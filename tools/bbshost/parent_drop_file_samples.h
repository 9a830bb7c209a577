// Drop files as Synchronet, Mystic and ENiGMA write them on Linux for one
// caller, for the tests of the menu as a door of another BBS: JOHN SMITH,
// alias Jsmith, of Austin, TX, on node 3 with ANSI; level 50 and 45 minutes
// where the parent passes the caller's own.
#ifndef VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_SAMPLES_H
#define VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_SAMPLES_H

namespace vel::samples {

// Synchronet, a stdio door.
inline constexpr char kSynchronetStdioDoor32[] =
    "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n7\nJOHN SMITH\nJsmith\n50\n45\n1\n"
    "3\n";
// Synchronet, a socket door.
inline constexpr char kSynchronetSocketDoor32[] =
    "2\n10\n38400\nSynchronet BBS for Linux  Version 3.22a\n7\nJOHN SMITH\nJsmith\n50\n45\n1\n"
    "3\n";
// Mystic on Linux: comm type 2, handle 0 (its terminal).
inline constexpr char kMysticDoor32[] =
    "2\n0\n38400\nMystic 1.10 A38\n7\nJOHN SMITH\nJsmith\n50\n45\n1\n3\n";
// ENiGMA: CR LF, handle -1, its constant 546 minutes.
inline constexpr char kEnigmaDoor32[] =
    "2\r\n-1\r\n115200\r\nVelmora Test BBS\r\n7\r\nJOHN SMITH\r\nJsmith\r\n30\r\n546\r\n1\r\n"
    "3\r\n";
// Synchronet: the alias on line 10.
inline constexpr char kSynchronetDoorSys[] =
    "COM1:\n38400\n8\n3\n38400\nY\nY\nY\nY\nJsmith\nAustin, TX\n512-555-0100\n512-555-0100\n"
    "SECRET\n50\n12\n08/19/26\n2700\n45\nGR\n24\nN\n                          \n0\n01/01/70\n"
    "7\nZ\n0\n0\n0\n0\n04/01/80\n/sbbs/node3/\n/sbbs/data/\nJane Doe\nJsmith\n00:00\nY\nN\nY\n"
    "7\n0\n08/19/26\n19:30\n18:05\n100\n0\n0\n0\n\n0\n0\n";
// Mystic: the real name on line 10.
inline constexpr char kMysticDoorSys[] =
    "COM1:\n38400\n8\n3\n38400\nY\nN\nY\nY\nJOHN SMITH\nAustin, TX\n512-555-0100\n"
    "512-555-0100\nSECRET\n50\n12\n08/19/26\n2700\n45\nGR\n24\nN\n\n\n\n7\n\n0\n0\n0\n1024\n"
    "2444331\n/mystic/data/\n/mystic/msgs/\nJane Doe\nJsmith\n00:00\nY\nN\nY\n3\n0\n00/00/00\n"
    "18:05\n18:05\n32768\n0\n0\n0\n\n0\n0\n";
// ENiGMA: 15360 seconds, 256 minutes.
inline constexpr char kEnigmaDoorSys[] =
    "COM1:\r\n57600\r\n8\r\n3\r\n57600\r\nY\r\nY\r\nY\r\nY\r\nJOHN SMITH\r\nAustin, TX\r\n"
    "123-456-7890\r\n123-456-7890\r\nNOPE\r\n30\r\n12\r\n08/20/26\r\n15360\r\n256\r\nGR\r\n"
    "24\r\nN\r\n1,2,3,4,5,6,7\r\n1\r\n01/01/99\r\n7\r\nZ\r\n0\r\n0\r\n0\r\n999999\r\n"
    "04/01/80\r\nX:\\MAIN\\\r\nX:\\GEN\\\r\nJane Doe\r\nJsmith\r\n00:05\r\nY\r\nY\r\nY\r\n"
    "7\r\n256\r\n07/07/90\r\n07:30\r\n07:30\r\n9999\r\n0\r\n0\r\n0\r\nNone\r\n0\r\n0\r\n";
// Synchronet: upper case, 12 lines, the alias split.
inline constexpr char kSynchronetDorInfo[] =
    "VELMORA TEST BBS\nJANE\nDOE\nCOM1\n38400 BAUD,N,8,1\n0\nJSMITH\n\nAUSTIN, TX\n1\n50\n45\n";
// Mystic: 13 lines, the alias split.
inline constexpr char kMysticDorInfo[] =
    "Velmora Test BBS\nJane\nDoe\nCOM1\n38400 BAUD,N,8,1\n0\nJsmith\n\nAustin, TX\n1\n50\n45\n"
    "-1\n";
// ENiGMA: the name's first word twice, graphics 2.
inline constexpr char kEnigmaDorInfo[] =
    "Velmora Test BBS\r\nJane\r\nJane\r\nCOM1\r\n57600\r\n0\r\nJsmith\r\nJsmith\r\n"
    "Austin, TX\r\n2\r\n30\r\n546\r\n-1\r\n";

}  // namespace vel::samples

#endif  // VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_SAMPLES_H
