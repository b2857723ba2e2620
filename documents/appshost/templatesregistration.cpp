// The apps page's "文件模板" entry shows the templates page.
#include <apps/page/cyingyongpagewidget.h>
#include <documents/templates/ctemplatedocpage.h>

ORV_APPS_PAGE(CYingyongPageWidget::kFileTemplatesPage, CTemplateDocPage);
