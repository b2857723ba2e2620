// The apps page's "文件模板" entry shows the templates page.
#include <apps/stackpages/cyingyongpageregistry.h>
#include <documents/templates/ctemplatedocpage.h>

ORV_APPS_PAGE(CYingyongPageRegistry::kFileTemplatesPage, CTemplateDocPage);
