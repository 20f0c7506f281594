/** @file main.cpp The kestrova executable. */
int main() { return 0; }
