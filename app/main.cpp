// TOLV: the exterior-ballistics calculator.
#include "app/startup.h"

int main(int argc, char** argv) { Main(argc, argv); }
