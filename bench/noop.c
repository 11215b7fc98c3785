/* The cost of starting a static process and nothing else. */
int main(void) { return 0; }
