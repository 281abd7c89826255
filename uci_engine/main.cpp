// QuendelVarlo: a UCI chess engine on standard input and output.
#include "uci.h"

int main() {
    return quendel::run_engine();
}
