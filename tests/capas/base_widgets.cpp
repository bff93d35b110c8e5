// A file of the base that uses a widget does not build.
#include <QComboBox>
