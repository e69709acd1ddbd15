// The window instance linked into its executable, as Wittlet was built before its window became
// a module: bench/startup_ratio.sh measures it beside the program, so the cost of loading the
// window module shows as the difference.
extern "C" int wittlet_window_main(int* argc, char** argv);

int main(int argc, char* argv[])
{
    return wittlet_window_main(&argc, argv);
}
