// The apps page's "文件模板" entry shows the templates page.
#include <apps/page/cyingyongpagewidget.h>
#include <apps/page/yingyongpageregistry.h>
#include <documents/templates/ctemplatedocpage.h>

ORV_YINGYONG_PAGE(CYingyongPageWidget::kFileTemplatesPage, CTemplateDocPage);
