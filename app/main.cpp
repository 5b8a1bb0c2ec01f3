// The program's entry point: everything else starts in WinMain.
int main() { return 0; }
