// The program of a layer's link check: it only has to link, with every object of its layer in.
int main() { return 0; }
