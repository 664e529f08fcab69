// The link probe's entry: the units it holds are linked, not run.
int main()
{
    return 0;
}
