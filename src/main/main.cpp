// The process entry. For now the game has no screens yet; it only starts and ends.
int main(int, char**)
{
    return 0;
}
