// The program of the floors' link checks: nothing but the library it is linked with whole.
int main() { return 0; }
