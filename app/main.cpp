// OrvClient: the whole program lives in the orv_app library.
#include <app/startup/appentry.h>

int main(int argc, char *argv[])
{
    return orvMain(argc, argv);
}
