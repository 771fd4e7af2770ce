// Sends one request to a running box's control port and prints the answer:
//   kx20-ctl ROOT ir 0xA05FF708
#include <stdio.h>

#include <string>

#include "host.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: kx20-ctl BOX_ROOT VERB [ARGS...]\n");
        return 2;
    }
    std::string line = argv[2];
    for (int i = 3; i < argc; ++i) line += std::string(" ") + argv[i];
    std::string reply = Host_Control_Request(std::string(argv[1]) + "/tmp/kx20.ctl", line);
    printf("%s\n", reply.c_str());
    return reply.rfind("error", 0) == 0 ? 1 : 0;
}
